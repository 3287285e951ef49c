#pragma once
// Between the worker registry and Fetch: which transfers the program end cuts short.
namespace ts::net {

// The current shutdown generation; a Fetch notes it when it starts.
int TransferGeneration();
// True once WaitForWorkers has run after the generation was noted.
bool TransferCutShort(int generation);

}  // namespace ts::net
