// The program's own start-up (as main.cpp), with the first-paint hook.
#include <curl/curl.h>

#include <QApplication>
#include <csignal>

#include "FirstPaint.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ts::bench::FirstPaint probe(true);
  ts::app::Program program;
  if (program.Start()) QApplication::exec();
  return 0;
}
