#pragma once

#include "TDataSetTypes.h"

#include <QString>

#include <memory>

class TClientDataSet;

// A dataset filter written as text: comparisons of fields with literals or other fields
// (=, <>, <, >, <=, >=), IS [NOT] NULL, [NOT] LIKE with % and _, IN (...), combined with AND, OR,
// NOT and parentheses. Text literals use single quotes; 'ABC*' compared with = matches text
// starting with ABC unless foNoPartialCompare is set. Field names may be written [in brackets].
class TFilterExpression
{
public:
    // Throws EDatabaseError when the text is not a valid filter.
    explicit TFilterExpression(const QString& text);
    ~TFilterExpression();

    // Evaluates the filter on the dataset's active record.
    bool matches(const TClientDataSet& dataSet, TFilterOptions options) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
