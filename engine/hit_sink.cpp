#include "hit_sink.h"

HitSink* ActiveHitSink = nullptr;
