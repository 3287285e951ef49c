// Filling the result list and painting its first screen, next to a plain QTableView over a
// trivial model of the same size.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <cstdlib>

#include "controls/ResultList.h"

namespace {

class TrivialModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
  }
  void Set(int n) {
    beginResetModel();
    rows = n;
    endResetModel();
  }
  int rows = 0;
};

void Paint(QWidget& view) {
  QImage image(view.size(), QImage::Format_ARGB32);
  view.render(&image);
  benchmark::DoNotOptimize(image.bits());
}

void BM_BigListFillAndPaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<std::string> words(static_cast<std::size_t>(rows), "digital camera reviews");
  std::vector<std::string> counts(static_cast<std::size_t>(rows), "1,234");
  ts::controls::ResultList list;
  list.resize(600, 400);
  for (auto _ : state) {
    list.Fill(words, counts);
    Paint(list);
  }
}

// What Fill copies into the list: the plain view's model holds no text at all.
void BM_BigListTextsCopied(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<std::string> words(static_cast<std::size_t>(rows), "digital camera reviews");
  std::vector<std::string> counts(static_cast<std::size_t>(rows), "1,234");
  std::vector<std::string> keptWords, keptCounts;
  for (auto _ : state) {
    keptWords = words;
    keptCounts = counts;
    benchmark::DoNotOptimize(keptWords.data());
    benchmark::DoNotOptimize(keptCounts.data());
  }
}

void BM_PlainTableFillAndPaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TrivialModel model;
  QTableView view;
  view.setModel(&model);
  view.resize(600, 400);
  for (auto _ : state) {
    model.Set(rows);
    Paint(view);
  }
}

BENCHMARK(BM_BigListFillAndPaint)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BigListTextsCopied)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTableFillAndPaint)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
