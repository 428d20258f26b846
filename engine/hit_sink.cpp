/*
 * Defines the sink pointers, null until bound.
 */
#include "hit_sink.h"

HitSink* ActiveHitSink = nullptr;
// Each thread starts with its own null copy.
thread_local HitSink* ThreadHitSink = nullptr;
