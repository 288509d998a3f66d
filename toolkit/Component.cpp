#include "Component.h"

#include "Application.h"

TComponent::~TComponent() {
  while (!owned_.empty()) owned_.pop_back();
}

void TComponent::Free(TComponent* component) {
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->get() == component) {
      owned_.erase(it);
      return;
    }
}

void FireEvent(const TNotifyEvent& event, TObject* sender) {
  if (event) Application().Guard([&] { event(sender); });
}
