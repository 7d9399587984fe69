/*
 * Takes condition text apart in two stages: SplitCondition cuts it into alternatives and terms
 * without looking inside a term, then ParseConditionTerm turns one term into numbers and
 * ConditionTermNamesValue says whether they point at something. ParseOptionCondition is a separate
 * path for the condition inside an option's text. Nothing is compared here, so a caller needs the
 * results and the record together to decide.
 */
#include "ConditionParse.h"

#include <cstdlib>
#include <cstring>

#include "ScriptText.h"

namespace {

constexpr size_t kConditionBytes = 127;
constexpr size_t kFieldBytes = 31;
constexpr size_t kOptionConditionBytes = 31;

// The part of `rest` before `sep` (all of it when there is none); `rest` loses it and the separator.
std::string CutPiece(std::string& rest, const char* sep) {
    // Without a separator `at` is npos, which substr takes as "to the end", so the last piece is
    // the whole text.
    size_t at = rest.find(sep);
    std::string piece = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + std::strlen(sep));
    return piece;
}

}  // namespace

ConditionSplit SplitCondition(const std::string& text) {
    ConditionSplit out;
    std::string rest = text;
    // "a||||b" gives one alternative, "a"; the next turn sees "||b" and stops, leaving that as
    // unread.
    while (!rest.empty() && rest.compare(0, 2, "||") != 0) {
        const std::string whole = CutPiece(rest, "||");
        ConditionAlternative alt;
        alt.writtenBytes = whole.size();
        // The cut comes before the split into terms, so terms past 127 bytes are lost;
        // writtenBytes, taken earlier, lets a caller notice.
        std::string terms = CutText(whole, kConditionBytes);
        while (!terms.empty() && terms[0] != ',') alt.terms.push_back(CutPiece(terms, ","));
        alt.unread = std::move(terms);
        out.alternatives.push_back(std::move(alt));
    }
    out.unread = std::move(rest);
    return out;
}

ConditionTerm ParseConditionTerm(std::string term) {
    ConditionTerm out;
    std::string field;
    bool complete = TakeField(term, field);  // the label says nothing
    // A missing field leaves its number at 0 and reading goes on, so only `complete` tells such a
    // term from one written with 0.
    if (TakeField(term, field)) out.category = ScriptNumber(field);
    else complete = false;
    if (TakeField(term, field)) out.index = ScriptNumber(field);
    else complete = false;
    out.complete = complete;
    out.valueText = CutText(term, kFieldBytes);
    out.value = static_cast<float>(std::strtod(out.valueText.c_str(), nullptr));
    return out;
}

bool ConditionTermNamesValue(const ConditionTerm& t) {
    // Tested before the general range, which would let indexes 3 to 19 through for category 18.
    if (t.category == 18) return t.index >= 0 && t.index <= 2;
    if (t.category >= 0 && t.category <= 19) return t.index >= 0 && t.index <= 19;
    if (t.category == 101 || t.category == 201) return t.index >= 0 && t.index < 40;
    return t.category >= 102;
}

OptionCondition ParseOptionCondition(const std::string& option) {
    OptionCondition out;
    if (!FindBlock(option, "C|", out.condition, kOptionConditionBytes)) return out;
    out.written = true;
    std::string condition = out.condition;
    std::string field;
    TakeField(condition, field);
    out.row = TakeField(condition, field) ? ScriptNumber(field) : 0;
    out.column = TakeField(condition, field) ? ScriptNumber(field) : 0;
    out.value = ScriptNumber(condition);
    // The outermost markers count: "NoC|a_101_3_1C|Yes" gives row 101, column 3, value 1, ifHolds
    // "Yes" and otherwise "No".
    const size_t first = option.find("C|"), last = option.rfind("C|");
    out.ifHolds = option.substr(last + 2);
    out.otherwise = option.substr(0, first);
    return out;
}
