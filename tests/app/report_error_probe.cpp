// Started by error_report_check.cmake: reports one error the way the window program does.
#include "app/platform/error_report.h"

int main() {
  quorvela::report_error("окно не открылось: no display");
  return 1;
}
