#pragma once
// The condition language taken apart: alternatives separated by "||" (one holding is enough),
// each a list of "," terms that must all hold, a term written label_category_index_value.
// Taking it apart changes nothing; what a term compares with is the record's business.
#include <cstddef>
#include <string>
#include <vector>

struct ConditionAlternative {
    size_t writtenBytes = 0;         // before the cut to the alternative's field
    std::vector<std::string> terms;  // up to the first empty term
    std::string unread;              // from an empty term on: never read
};

struct ConditionSplit {
    std::vector<ConditionAlternative> alternatives;  // up to the first empty alternative
    std::string unread;                              // from an empty alternative on ("||..."): never read
};

struct ConditionTerm {
    int category = 0, index = 0;
    std::string valueText;  // as written (cut), the number read from it in `value`
    float value = 0;
    bool complete = false;  // all three "_" written
};

// Splitting logs nothing.
ConditionSplit SplitCondition(const std::string& text);
// Reads one term; each missing "_" is logged, as every field reader does.
ConditionTerm ParseConditionTerm(std::string term);
// Whether the term names a stat, a date test or a flag: one that names nothing never holds.
// Rows above 101 other than 201 name nothing either, but hold against a value of 0.
bool ConditionTermNamesValue(const ConditionTerm& term);

// An option's "C|" condition ("label_row_column_valueC|"): a flag of the record compared with a
// value; the option reads as the text after the last "C|" when it holds, before the first when
// not. Rows up to 100 are not conditions: the option is left as written.
struct OptionCondition {
    bool written = false;  // "C|" twice
    std::string condition;  // between the markers, cut to 31 bytes
    int row = 0, column = 0, value = 0;
    std::string ifHolds, otherwise;
};

// Each missing "_" is logged, as every field reader does.
OptionCondition ParseOptionCondition(const std::string& option);
