#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/block_pool.h"

namespace {

using namespace engine;

struct Held {
  unsigned char* p;
  size_t size;
  unsigned char mark;
};

Held Take(size_t size, unsigned char mark) {
  auto* p = static_cast<unsigned char*>(block_pool::Allocate(size));
  std::memset(p, mark, size);
  return {p, size, mark};
}

bool Whole(const Held& h) {
  for (size_t i = 0; i < h.size; ++i)
    if (h.p[i] != h.mark) return false;
  return true;
}

// Blocks of every kind of size (inside a class, at its edges, above the largest) that are in use
// at the same time never share a byte, while freed blocks are taken again in between.
TEST(BlockPoolTest, BlocksInUseNeverOverlap) {
  std::vector<Held> held;
  unsigned char mark = 1;
  for (int round = 0; round < 3; ++round) {
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 100u, 152u, 320u, 1000u, 2047u, 2048u, 2049u, 5000u})
      for (int k = 0; k < 30; ++k, mark = static_cast<unsigned char>(mark % 250 + 1)) held.push_back(Take(size, mark));
    for (size_t k = held.size(); k-- > 0;)
      if (k % 2 == static_cast<size_t>(round % 2)) {
        block_pool::Free(held[k].p, held[k].size);
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
      }
  }
  size_t broken = 0;
  for (const Held& h : held) broken += !Whole(h);
  EXPECT_EQ(broken, 0u);
  for (const Held& h : held) block_pool::Free(h.p, h.size);
}

// A block may go back on another thread, which then hands it out again; the blocks the first
// thread still holds are left alone.
TEST(BlockPoolTest, ABlockFreedOnAnotherThreadServesThatThread) {
  std::vector<Held> kept, moved;
  for (int k = 0; k < 50; ++k) {
    kept.push_back(Take(64, 7));
    moved.push_back(Take(64, 9));
  }
  size_t brokenThere = 0;
  std::thread([&] {
    for (const Held& h : moved) block_pool::Free(h.p, h.size);
    std::vector<Held> again;
    for (int k = 0; k < 100; ++k) again.push_back(Take(64, 11));
    for (const Held& h : again) brokenThere += !Whole(h);
    for (const Held& h : again) block_pool::Free(h.p, h.size);
  }).join();
  EXPECT_EQ(brokenThere, 0u);
  size_t brokenHere = 0;
  for (const Held& h : kept) brokenHere += !Whole(h);
  EXPECT_EQ(brokenHere, 0u);
  for (const Held& h : kept) block_pool::Free(h.p, h.size);
}

}  // namespace
