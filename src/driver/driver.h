// The program's entry: the command line read, then a run alone, a batch or a
// merge of records, and the exit status.
#pragma once

// Runs the solver as the command line asks; returns the process exit status.
int lancerProgramme(int argc, char** argv);
