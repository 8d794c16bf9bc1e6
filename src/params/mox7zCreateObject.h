// mox7zCreateObject: construction of parameters and sets with their after-construction hooks.
//
// A parameter is constructed (appending itself to its set), then Reset runs once so it holds its
// default. A set is constructed, then CreateParameters and Reset run; it is held by one reference
// throughout, so references taken and dropped during construction cannot free it.
//
//   TmoxRef<MySet> set = CreateParameterSet<MySet>();
//   auto *threads = CreateParameter<Tmox7zThreadsProperty>(*set, 4, true);
//
// Class references become factory values: Tmox7zObjectClass and Tmox7zProxyClass.
#pragma once

#include <memory>
#include <utility>

#include "mox7zParam.h"

// What a factory makes of class T: it reaches T's protected constructors, so that parameters and
// sets are made here only, where their construction hooks run.
template <class T>
class TmoxMade final : public T {
 public:
  template <class... Args>
  explicit TmoxMade(Args &&...args) : T(std::forward<Args>(args)...) {}
};

template <class T, class... Args>
T *CreateParameter(Args &&...args) {
  static_assert(std::is_base_of_v<Tmox7zBaseParameter, T>);
  std::unique_ptr<T> p(new TmoxMade<T>(std::forward<Args>(args)...));
  p->Reset();
  return p.release();  // owned by its set from here
}

template <class T, class... Args>
TmoxRef<T> CreateParameterSet(Args &&...args) {
  static_assert(std::is_base_of_v<Tmox7zParameterSet, T>);
  TmoxRef<T> set(new TmoxMade<T>(std::forward<Args>(args)...));
  set->SetAnswersCodecsInfo(Tmox7zParameterSet::OverridesCodecsInfoChanged<T>());
  set->CreateParameters();
  set->Reset();
  return set;
}

// A class reference of an object made without arguments.
using Tmox7zObjectClass = TmoxRef<Tmox7zObject> (*)();

template <class T>
TmoxRef<Tmox7zObject> CreateObjectOfClass() {
  if constexpr (std::is_base_of_v<Tmox7zParameterSet, T>)
    return CreateParameterSet<T>();
  else
    return TmoxRef<Tmox7zObject>(new T());
}

// The proxy class value for proxy type T.
template <class T>
Tmox7zProxyParameter *CreateProxyOfClass(Tmox7zParameterSet &ASet, ICompressParameter *ATarget) {
  return CreateParameter<T>(ASet, ATarget);
}
