// RidavEROZivizi: the Windows program. It shows the Compress dialog over the modules in its own
// folder until the user closes it.
#include <windows.h>

#include "RidavEROZiviziForm.h"
#include "moxAccessible.h"
#include "moxForms.h"
#include "moxModule.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything loads: dependencies of modules come from their folder and the system's.
  RestrictLibrarySearchPath();
  // Once, for the thread that owns every window: screen readers reach the controls through COM.
  const TmoxComApartment com;
  Application().Initialize();
  Application().MainFormOnTaskBar = true;
  Application().Title = L"Compress dialog";
  Application().ExceptionText = DescribeDialogException;
  try {
    DovorEdiForm = Application().CreateForm<TDovorEdiForm>(nullptr);
  } catch (...) {
    // A dialog that cannot be built is reported and the program ends.
    Application().HandleException(std::current_exception());
    Application().DestroyForms();
    return 1;
  }
  Application().Run();
  return 0;
}
