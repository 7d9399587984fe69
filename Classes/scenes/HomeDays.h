#pragma once
// The calendar step at the end of a day at home, and the texts of the home panel.
#include <string>

struct Data_Base;

// One day on: weekday, day, month and year roll over as the home calendar does.
void StepCalendar(Data_Base& r);

// "%d月%d日 %s %s <suffix>" with the weekday name and an empty fourth field.
std::string HomeDateText(int month, int day, int weekday, const char* suffix);

// "%d.%d": the integer part and the first decimal digit of the value.
std::string StatText(float value);
// The gold box: the integer part of the gold.
std::string GoldText(float gold);
