#pragma once
// Depth-first walks of the object tree without recursion. Scene data is limited in depth, but
// code can build a chain far deeper than the call stack would carry; these keep one entry per
// level (in place for ordinary depths, on the heap beyond), so neither a deep tree nor a wide one
// costs a deep stack, and a walk of an ordinary scene allocates nothing.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine::detail {

// A stack whose first N entries live in the object itself. They are left unset until pushed, so
// that making one (every walk does) costs nothing however large N is.
template <class T, size_t N = 32>
class InlineStack {
 public:
  bool Empty() const { return _size == 0; }
  size_t Size() const { return _size; }
  void Push(const T& v) {
    if (_size < N) {
      _inPlace[_size] = v;
    } else if (_size - N < _beyond.size()) {
      _beyond[_size - N] = v;
    } else {
      _beyond.push_back(v);
    }
    ++_size;
  }
  T& Top() { return _size <= N ? _inPlace[_size - 1] : _beyond[_size - 1 - N]; }
  void Pop() { --_size; }

 private:
  std::array<T, N> _inPlace;
  std::vector<T> _beyond;
  size_t _size = 0;
};

// Calls visit(node) for root and its descendants in scene order (a node before its children,
// children in order). visit returns false to skip the node's children. leave(node) follows the
// children of every node whose visit returned true. Child lists are read as they are when the
// walk reaches them, as a recursive walk would.
template <class Node, class Visit, class Leave>
void WalkDepthFirst(Node& root, Visit&& visit, Leave&& leave) {
  if (!visit(root)) return;
  struct Level {
    Node* node;
    size_t next;
  };
  InlineStack<Level> levels;
  levels.Push({&root, 0});
  while (!levels.Empty()) {
    Level& top = levels.Top();
    if (top.next >= top.node->ChildCount()) {
      Node& done = *top.node;
      levels.Pop();
      leave(done);
      continue;
    }
    Node* child = top.node->Child(top.next++);
    if (visit(*child)) levels.Push({child, 0});  // top is not used after the push
  }
}

template <class Node, class Visit>
void WalkDepthFirst(Node& root, Visit&& visit) {
  WalkDepthFirst(root, std::forward<Visit>(visit), [](Node&) {});
}

}  // namespace engine::detail
