/*
 * The face's x follows the light bar, 20 px right.
 */
#include "views/face.h"

#include "views/state.h"

int SmilyX() {
  return HellBalkenX + 20;
}
