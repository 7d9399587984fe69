#pragma once
// The weekday texts of the calendar, weekday 1..7.
inline const char* WeekdayText(int weekday) {
    static const char* const kTexts[] = {"星期一(月)", "星期二(木)", "星期三(水)", "星期四(土)",
                                         "星期五(金)", "星期六(火)", "星期日(日)"};
    return weekday >= 1 && weekday <= 7 ? kTexts[weekday - 1] : "";
}
