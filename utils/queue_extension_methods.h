#pragma once
#include <queue>
#include <vector>

namespace utils {

class QueueExtensionMethods {
 public:
  QueueExtensionMethods() = delete;
  // Enqueues the list's elements in order behind what the queue already holds.
  template <class T>
  static void ToQueue(std::queue<T>& queue, const std::vector<T>& list) {
    for (const T& item : list) queue.push(item);
  }
};

}  // namespace utils
