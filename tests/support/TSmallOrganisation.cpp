/*
 * Supplies the SQL for a small fixed organisation that tests write straight into a fresh database.
 * The statements are meant to run in the order given, and TTestServer::execSql stops at the first
 * one that fails. Departments, grades, location and security groups come before the employees
 * whose rows carry those codes. Employees come before the logins and supervision rows that name
 * them by EMP_HID.
 */
#include "TSmallOrganisation.h"

using namespace Qt::StringLiterals;

QStringList TSmallOrganisation::Statements()
{
    return {
        u"insert into LVX_DEPTHEAD (DEPT_CODE, DEPT_DESC) values (1, 'Administration'), (2, 'Finance')"_s,
        u"insert into LVX_GRADES (GRADE_CODE, DESCRIPT, DAYS_SYSTEM) values (1, 'Staff', 'T'), (2, 'Senior', 'T')"_s,
        u"insert into LVX_LOCATION (LOC_CODE, LOC_DESC) values (1, 'Head Office')"_s,
        u"insert into LVX_SECGRP (GROUP_ID, DESCRIPT, PARENT_ID) values (3, 'Operations', 7), (5, 'Sales', null), "
        "(7, 'Field', 3), (9, 'Finance', null)"_s,
        u"insert into LVX_EMPLOYEE (EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, GRADE_CODE, DEPT_CODE, LOC_CODE, GROUP_ID, "
        "CARD_NUMBER, EMP_ACTIVE, DAYS_SYSTEM, YEARS_SYSTEM) values "
        "(1, '00001', 'Murphy', 'Anne', 2, 1, 1, 3, '1001', 'T', 'T', 'T'), "
        "(2, '00002', 'Walsh', 'Brian', 1, 2, 1, 7, '1002', 'T', 'T', 'T'), "
        "(3, '00003', 'Byrne', 'Ciara', 1, 2, 1, 9, '1003', 'T', 'T', 'F'), "
        "(4, '00004', 'Ryan', 'David', 1, 1, 1, 5, null, 'T', 'F', 'T')"_s,
        u"insert into LVX_USERS (USER_CODE, USER_NAME, PERSON_ID) values (1, 'AMurphy', 1), (2, 'bwalsh', 2)"_s,
        u"insert into LVX_SECEMP (GROUP_ID, EMP_HID, EMAIL) values (3, 1, 'T'), (5, 1, 'T'), (9, 2, 'T')"_s,
    };
}
