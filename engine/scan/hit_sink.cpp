/*
 * Picks the calling thread's own hit sink, or else the shared one.
 */
#include "scan/hit_sink.h"

HitSink* ActiveHitSink = nullptr;

namespace {

thread_local HitSink* ThreadHitSink = nullptr;

}  // namespace

// Null puts the calling thread back on ActiveHitSink.
void SetThreadHitSink(HitSink* sink) { ThreadHitSink = sink; }

HitSink* ReportingSink() { return ThreadHitSink != nullptr ? ThreadHitSink : ActiveHitSink; }
