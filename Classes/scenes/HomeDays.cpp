#include "HomeDays.h"

#include <cstdio>

#include "Data_Base.h"
#include "Saturate.h"
#include "WeekdayText.h"

void StepCalendar(Data_Base& r) {
    r.weekday += 1;
    if (r.weekday > 7) r.weekday = 1;
    r.day += 1;
    if (r.month == 12 && r.day > 31) {
        r.year += 1;
        r.month = 1;
        r.day = 1;
    }
    if (r.month < 1 || r.month > 12) return;
    int next = 32;
    switch (r.month) {
        case 4: case 6: case 9: case 11: next = 31; break;
        case 2: next = r.year % 4 == 0 ? 30 : 29; break;
        default: break;
    }
    if (r.day >= next) {
        r.month += 1;
        r.day = 1;
    }
}

std::string HomeDateText(int month, int day, int weekday, const char* suffix) {
    char text[128];
    std::snprintf(text, sizeof text, "%d月%d日 %s %s %s", month, day, WeekdayText(weekday), "", suffix);
    return text;
}

std::string StatText(float value) {
    char text[32];
    // Scripts can set any float: the parts stop at the ends of the integer range. The tenths
    // come from float arithmetic, where 49.8 * 10 is 498 (in double it is 497.99...).
    std::snprintf(text, sizeof text, "%lld.%lld", engine::saturate<long long>(value),
                  engine::saturate<long long>(value * 10.0f) % 10);
    return text;
}

std::string GoldText(float gold) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", engine::saturate<long long>(gold));
    return text;
}
