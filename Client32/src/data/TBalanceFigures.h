#pragma once

// The figures of one employee's leave year that the balance cache (LVX_CLOSED_YEAR) keeps. Every
// figure has a days field and an hours field holding minutes; names are the cache columns.
struct TBalanceFigures
{
    double MCARRYFWD = 0; // maximum carry forward out of the year
    double MCARRYFWD_HRS = 0;
    double CARRYFWD = 0; // carry forward brought into the year
    double CFHRS = 0;
    double ANNUAL = 0; // annual leave pro rata
    double ANNUALHRS = 0;
    double SERV_DAYS = 0; // service leave pro rata
    double SERV_HOURS = 0;
    double OTHERPOS = 0; // added by increasing absence codes
    double OTHERPOS_HRS = 0;
    double OTHERNEG = 0; // deductible absence started on or before the as-of date
    double OTHERNEG_HRS = 0;
    double PLANNED = 0; // deductible absence starting after the as-of date
    double PLANNED_HRS = 0;
    double UNSICK = 0; // uncertified sick allowance pro rata
    double UNSICKHRS = 0;
    double UNSICK_TAKEN = 0;
    double UNSICKHRS_TAKEN = 0;
    double CERTSICK = 0;
    double CERTSICKHRS = 0;
    double EXAM_STUDY = 0;
    double EXAM_STUDY_HRS = 0;
    double OTHER_PLANABLE = 0;
    double OTHER_PLANABLE_HRS = 0;

    bool operator==(const TBalanceFigures&) const = default;
};
