#pragma once
// List helpers. Lists are values here: the sorts return a list, the rest work in place. Where a
// precondition fails (an empty list for a random pick, an index or item that is not there for
// Move) the helpers throw std::out_of_range instead of reading outside the list.
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/scene_object.h"

namespace utils {

class ListExtensionMethods {
 public:
  ListExtensionMethods() = delete;

  // By ascending distance of the world positions from mesureFrom; ties keep their input order.
  static std::vector<engine::SceneObject*> SortByDistance(const std::vector<engine::SceneObject*>& objects,
                                                         const engine::Vec3& mesureFrom);
  // By ascending x (y, z), stable. A list of fewer than two vectors comes back as it went in.
  static std::vector<engine::Vec3> SortListV3X(std::vector<engine::Vec3> data);
  static std::vector<engine::Vec3> SortListV3Y(std::vector<engine::Vec3> data);
  static std::vector<engine::Vec3> SortListV3Z(std::vector<engine::Vec3> data);

  // An element at an index drawn uniformly from the engine's global generator.
  template <class T>
  static T& GetRandomItem(std::vector<T>& list) {
    return list.at(DrawIndex(list.size()));
  }
  template <class T>
  static T RemoveRandomItem(std::vector<T>& list) {
    const size_t i = DrawIndex(list.size());
    T item = std::move(list.at(i));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return item;
  }

  // Takes the element at oldIndex out and inserts it at newIndex - 1 when it came from before
  // newIndex, else at newIndex: moving 0 to 3 in [a, b, c, d, e] gives [b, c, a, d, e].
  template <class T>
  static void Move(std::vector<T>& list, int oldIndex, int newIndex) {
    if (oldIndex < 0 || static_cast<size_t>(oldIndex) >= list.size())
      throw std::out_of_range("Move: oldIndex outside the list");
    const int insertAt = oldIndex < newIndex ? newIndex - 1 : newIndex;
    if (insertAt < 0 || static_cast<size_t>(insertAt) > list.size() - 1)
      throw std::out_of_range("Move: newIndex outside the list");
    T item = std::move(list[static_cast<size_t>(oldIndex)]);
    list.erase(list.begin() + oldIndex);
    list.insert(list.begin() + insertAt, std::move(item));
  }
  // The same, from the first index of item.
  template <class T>
  static void Move(std::vector<T>& list, const T& item, int newIndex) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        Move(list, static_cast<int>(i), newIndex);
        return;
      }
    }
    throw std::out_of_range("Move: item is not in the list");
  }

  // In-place Fisher-Yates shuffle with a fresh clock-seeded generator, so it neither depends on
  // nor disturbs the engine's global (seeded) generator.
  template <class T>
  static void ShuffleList(std::vector<T>& list) {
    engine::Random rng = engine::Random::FromClock();
    size_t n = list.size();
    while (n > 1) {
      const size_t k = static_cast<size_t>(rng.Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }

 private:
  static size_t DrawIndex(size_t count) {
    if (count == 0) throw std::out_of_range("random pick from an empty list");
    return static_cast<size_t>(engine::GameRandom().Range(0, static_cast<int>(count)));
  }
};

}  // namespace utils
