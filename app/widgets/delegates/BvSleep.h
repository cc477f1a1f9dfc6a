#pragma once
// Waits a number of milliseconds while the event loop keeps running. The wait is measured on
// a monotonic clock, so it neither ends early across midnight nor follows clock changes.
void my_sleep(int ms);
