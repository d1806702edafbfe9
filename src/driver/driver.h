// Run driver: the command line, the run frame and its reports.
#pragma once

// Runs the solver as the command line asks; returns the process exit status.
int lancerProgramme(int argc, char** argv);
