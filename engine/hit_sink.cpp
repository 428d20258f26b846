#include "hit_sink.h"

thread_local HitSink* ActiveHitSink = nullptr;
