#include "Component.h"

#include "ErrorReport.h"

TComponent::~TComponent() {
  while (!owned_.empty()) {
    owned_.back()->DestroyHandle();
    owned_.pop_back();
  }
}

void TComponent::Free(TComponent* component) {
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->get() == component) {
      component->DestroyHandle();
      // Found again: the window's end may have freed other components.
      for (auto again = owned_.begin(); again != owned_.end(); ++again)
        if (again->get() == component) {
          owned_.erase(again);
          return;
        }
      return;
    }
}

void FireEvent(const TNotifyEvent& event, TObject* sender) {
  if (event) Guard([&] { event(sender); });
}
