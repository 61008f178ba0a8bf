// SPDX-License-Identifier: MIT
#include "app/application.h"
#include "app/main_form.h"

int main(int argc, char** argv) {
  quillmar::TApplication application(argc, argv);
  int result = 0;
  {
    quillmar::TMainForm form;
    form.show();
    result = application.exec();
  }  // the form saves the settings as it is destroyed
  return result;
}
