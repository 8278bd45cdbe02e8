// Names, streets and matters of the demo office, and the fixed
// pseudo-random sequence that picks among them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelt::setup {

// A fixed linear congruential sequence: the same seed gives the same
// installation every time.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  // A number from 0 to n - 1 (n above 0).
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  std::uint64_t state_;
};

// About 120 client names: people ("SURNAME, FIRST"), firms and a few
// written in lower case, as offices type them.
std::vector<std::string> demo_client_names();

struct Street {
  std::string line;
  std::string city;
  std::string state;
  std::string zip;
};
Street demo_street(Sequence& rnd);

// A short description of a case ("PURCHASE OF 12 ELM STREET").
std::string demo_matter(Sequence& rnd);

}  // namespace zelt::setup
