#pragma once
// Small engine pages the reliability tests serve: an Overture suggestion block and one
// result page per link engine, each carrying the markers its parser looks for.
#include <string>

namespace ts::test {

inline const std::string kOverturePage =
    "<table><tr><td>Search Term</font>&nbsp;</td></tr><tr><td>1,234</td><td>&nbsp;digital "
    "cameras&nbsp;</td></tr><tr><td>56</td><td>&nbsp;camera reviews&nbsp;</td></tr></table>";

inline std::string LinkPage(int engine) {
  switch (engine) {
    case 0: return "<html><b>AltaVista found</b> 12,345 results</html>";
    case 1: return "<html>Showing Results 1-10 of (1,234)</html>";
    case 2: return "<html><title>MSN Search</title>1-10 of about 567 links</html>";
    default:
      return "<html><title>Google Search</title>Results 1 - 10 of about <b>89</b> linking</html>";
  }
}

}  // namespace ts::test
