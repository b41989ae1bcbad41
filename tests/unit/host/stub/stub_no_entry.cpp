// A library in the application library's place that lacks the entry point.
extern "C" int merovane_not_the_entry_point() { return 0; }
