// The main of the window tests: the test thread makes the windows and is the accessibility client
// that looks at them, so it starts COM first, as the program's start does.
#include <gtest/gtest.h>

#include "moxAccessible.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const TmoxComApartment com;
  return RUN_ALL_TESTS();
}
