#pragma once
// What the life-simulation scenes add to the state dump, each under its own key and only while
// it is the current layer (also under a pushed scene).
class DumpJson;

void DumpHome(DumpJson& j);
void DumpClass(DumpJson& j);
void DumpMap(DumpJson& j);
