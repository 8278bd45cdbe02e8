// zelt_probe: a small program on the program screen for the terminal tests.
// It draws a framed box and a few coloured words, then shows every key it
// reads as its PC key code:
//   q  ends the program (status 0)
//   b  rings the bell
//   p  looks three times for a waiting key and shows what the looks found
//   i  / o  insert / overtype cursor shape
//   e  hands the screen over and starts itself again as "probe2"
//   g  writes "GREY" in dark grey (8) and "HIDE" in black on black at 900
//   f  edits an "A" field of 20 at 1010 holding "REAL ESTATE" with the
//      cursor at its column 3; when the edit ends, "FIELD=[<value>] #<n>"
//      at 1100 (n counts the edits)
// Any other key: "LAST=<code>" at 600 and the code added to line 7.
// ZELT_PROBE_START_DELAY (milliseconds): the time the probe started as
// "probe2" takes before its first drawing, as a program's start-up work does.
#include <unistd.h>

#include <cstdlib>

#include <string>

#include "foundation/editor.h"
#include "foundation/screen.h"

using namespace zelt::term;

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "probe";
  try {
    open_program_screen(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return 1;
  }
  const char* delay = std::getenv("ZELT_PROBE_START_DELAY");
  if (name == "probe2" && delay != nullptr) ::usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
  Screen& s = screen();
  s.set_colours(14, 7, 1);
  s.normal();
  s.clear();
  s.draw_box("< " + std::string(name == "probe" ? "PROBE" : "PROBE 2") + " >", 0, 3);
  s.highlight_blink();
  s.write_at(400, "BLINK");
  s.set_foreground(12);
  s.write_at(410, "RED");
  s.normal();
  s.write_at(500, "KEYS:");
  std::string history;
  int edits = 0;
  for (;;) {
    int k = s.read_key();
    switch (k) {
      case 'q':
        return 0;
      case 'b':
        s.bell();
        break;
      case 'p': {
        std::string found = "POLL=";
        for (int i = 0; i < 3; ++i) found += std::to_string(s.poll_key()) + " ";
        s.write_at(800, found + "    ");
        break;
      }
      case 'i':
      case 'o':
        s.cursor_shape(k == 'i');
        break;
      case 'g':
        s.set_colours(14, 7, 0);
        s.set_foreground(8);
        s.write_at(900, "GREY");
        s.set_foreground(0);
        s.write(" HIDE");
        s.set_colours(14, 7, 1);
        s.normal();
        break;
      case 'f': {
        EditRequest req;
        req.position = 1010;
        req.type = "A";
        req.width = 20;
        req.value = "REAL ESTATE";
        req.start_column = 3;
        EditResult res;
        edit_field(req, res);
        s.write_at(1100, "FIELD=[" + res.value + "] #" + std::to_string(++edits) + "    ");
        break;
      }
      case 'e': {
        s.hand_over();
        char self[] = "probe2";
        char* args[] = {self, self, nullptr};
        ::execv("/proc/self/exe", args);
        return 1;
      }
      default:
        s.write_at(600, "LAST=" + std::to_string(k) + "    ");
        history += std::to_string(k) + " ";
        s.write_at(700, history);
        break;
    }
  }
}
