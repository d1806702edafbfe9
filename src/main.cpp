/*
 * Hands the command line to lancerProgramme and returns its status.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { return lancerProgramme(argc, argv); }
