#pragma once

namespace torvane {

// A visitor made of lambdas, one per alternative: std::visit(Overloaded{[](A) {}, [](B) {}}, v).
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace torvane
