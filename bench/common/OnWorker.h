#pragma once
// Runs the registered benchmarks on a worker thread, as fetches run in the program, while
// this thread runs the event loop that delivers the jobs' reports; then calls after, still
// on the worker.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <functional>
#include <thread>

namespace ts::bench {

inline void RunBenchmarksOnWorker(QCoreApplication& app, const std::function<void()>& after = {}) {
  std::thread worker([&app, &after] {
    benchmark::RunSpecifiedBenchmarks();
    if (after) after();
    QMetaObject::invokeMethod(
        &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  app.exec();
  worker.join();
}

}  // namespace ts::bench
