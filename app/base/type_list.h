#pragma once

// A list of types to loop over at compile time:
//
//   forEachType(TypeList<Sale, Item>{}, [&]<class R>() { store.clear<R>(); });
template <class... T>
struct TypeList {
  static constexpr int size = sizeof...(T);
};

// Calls `f.template operator()<T>()` for each type of the list, in list order.
template <class... T, class F>
void forEachType(TypeList<T...>, F&& f) {
  (f.template operator()<T>(), ...);
}

// The list without its first type.
template <class List>
struct WithoutFirstOf;
template <class First, class... Rest>
struct WithoutFirstOf<TypeList<First, Rest...>> {
  using type = TypeList<Rest...>;
};
template <class List>
using WithoutFirst = typename WithoutFirstOf<List>::type;
