/*
 * Sets the program up, then handles events until the loop ends.
 */
#include "frame/program.h"

int main() {
  ProgrammStart();
  EventLoop();
  return 0;
}
