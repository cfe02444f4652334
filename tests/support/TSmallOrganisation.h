#pragma once

#include <QStringList>

// A small organisation for data-layer tests, written straight into a fresh database
// (TTestServer::execSql), without dates so that it suits every engine:
//   departments 1 Administration, 2 Finance; grades 1 Staff, 2 Senior; location 1 Head Office;
//   security groups 3 Operations, 5 Sales, 7 Field (below 3) and 9 Finance; 3 is also placed
//   below 7, a damaged tree with a cycle;
//   employees 1 Murphy Anne (group 3, card 1001), 2 Walsh Brian (group 7, card 1002),
//   3 Byrne Ciara (group 9, card 1003), 4 Ryan David (group 5, no card);
//   logins "AMurphy" (employee 1) and "bwalsh" (employee 2);
//   Anne supervises groups 3 and 5, Brian group 9, Ciara and David none.
class TSmallOrganisation
{
public:
    static QStringList Statements();
};
