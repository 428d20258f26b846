#include "search_state.h"

std::atomic<int> StopRequested{0};
std::atomic<int> FoundAny{0};
