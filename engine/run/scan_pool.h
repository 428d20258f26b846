#pragma once

#include "scan/search_run.h"

// The files of a search scanned on a pool of threads while the walk goes on.
// The walk stays on its own thread and hands the files out in its order;
// each scanner thread has its own read buffer and a recorder that keeps the
// status, hits and AccessLog entries of the file it scans. The walk's thread
// gives them to the run's HitSink and AccessLog file by file in walk order,
// so the front end sees what one thread scanning every file in turn would
// show it.
//
// The run's StopRequested is the one flag they share: every scan tests it
// before each read request, so a stop ends the search within one read block
// per thread. What the sink was given before the walk's thread saw the stop
// is kept, as with one thread that stopped there; nothing is given after
// it, whatever the threads had found.
//
// The files handed out wait in an ordered ring of turns (turn_ring.h); what
// each scan reported is kept in its turn's record until the walk's thread
// gives it out (turn_record.h).

// Scans one file, reporting to reports: the recorder of the scanner thread
// that calls it with the context that the pool was made with.
using FileScan = void (*)(const void* context, const char* path, const ScanReports& reports);

struct ScanPool;

// The scanner threads to use when nothing else is said: the machine's cores.
int DefaultScanThreads();

// Starts threads scanner threads (2 or more) of run that scan with
// scan(context, path, reports). Until FinishScanPool this thread's AccessLog
// entries go to LogInPool, which gives them their turn among the files'.
// nullptr when no thread could be started.
ScanPool* StartScanPool(int threads, FileScan scan, const void* context, SearchRun& run);

// Hands a file to the pool. Gives the sink what earlier files reported as
// they finish, and waits while too many files are pending: the walk runs
// far ahead of a slow file, while what the pending files keep stays within
// a few megabytes.
void ScanInPool(ScanPool* pool, const char* path);

// An AccessLog entry of this thread: straight to the run's log while no file
// is pending, else behind the files handed out.
void LogInPool(ScanPool* pool, const char* text);

// Whether every file handed out has been given out: no scanner is busy.
bool IsPoolEmpty(const ScanPool* pool);

// Waits for every file handed out and gives the sink the rest of what they
// reported; an AccessLog entry of this thread goes straight to the log then.
void GivePending(ScanPool* pool);

// Gives what is pending, sets the run's FoundAny by what the sink was given,
// and ends the threads.
void FinishScanPool(ScanPool* pool);
