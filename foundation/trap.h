// The error trap of the programs the menu starts, and the return to the menu.
//
// install_trap() makes the retry prompt the retry handler of error.h: a
// printer or disk-media error (24, 25, 27, 72) shows
//   "PRINTER NOT READY[ OR DISK MEDIA ERROR]... DEPRESS ANY KEY TO CONTINUE"
// (at 2200 when the report goes to the printer, else on the next screen
// line) and waits for a key: a key repeats the failed operation, the escape
// key closes all files and returns to the menu.
//
// Every other Error reaches program_main, which calls general_error(): the
// "ERROR # n  encountered in LINE # p " screen, a pause, then the menu.
//
// Held system locks (lock.h): the retry prompt keeps them, since its key
// repeats the operation made under the lock; the error screen lets every
// one go before it waits (the job is abandoned), and so does the way to
// the menu.
//
// "Close all files": files that must be closed (flushed) before the program
// is replaced register a closer with CloseOnTrap for as long as they are
// open; close_all_files() runs every registered closer, newest first.  The
// report channel registers itself; a job registers any buffered file of its
// own whose contents must survive an escape to the menu.  Record files need
// no registration: their writes reach the file as they are made.
#pragma once

#include <functional>
#include <string>

#include "foundation/error.h"

namespace zelt {

// Installs the retry prompt as the retry handler.
void install_trap();
// The retry prompt itself (the handler install_trap() installs).
void retry_prompt(const Error& e);

// The general error screen, then the menu.  Does not return.
[[noreturn]] void general_error(const Error& e);
// The general error screen and its pause alone, for a program that ends
// on an error instead of going to the menu (zeconv35).
void show_error_screen(const Error& e);

// Clears the screen, shows "...RELOADING MENU..." at 1529 and starts the
// menu program "ZESUB" with the shared state.  Does not return.  When the
// menu cannot be started the program says so on standard error, naming the
// path it tried, and exits with status 1.
[[noreturn]] void return_to_menu();

// Runs every registered closer, newest first; a closer that fails is passed
// over (the files are closed as they are).  The registry is left empty.
void close_all_files();

// Registers a closer for the life of the object.
class CloseOnTrap {
 public:
  explicit CloseOnTrap(std::function<void()> close);
  ~CloseOnTrap();
  CloseOnTrap(const CloseOnTrap&) = delete;
  CloseOnTrap& operator=(const CloseOnTrap&) = delete;

 private:
  int id_;
};

// How return_to_menu() starts the menu: start_program() of shared_state.h
// unless replaced.  Tests replace it with a function that throws, so that the
// way to the menu can be watched in-process; a replacement must not return.
using ProgramStarter = void (*)(const std::string& name);
void set_program_starter(ProgramStarter starter);

}  // namespace zelt
