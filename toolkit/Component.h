#pragma once
// The base of every component: a name, an owner, and the components it owns.
//
// Conventions of the toolkit, for all its classes:
// - Events are public members holding a callable (std::function). The owner
//   assigns them: Button7->OnClick = [this](TObject* s) { Button7Click(s); };
//   An event fires only when assigned, with its component as Sender.
// - Every event runs inside a guard: an exception thrown by a handler stops
//   that handler and goes to the error report the program gave at its start
//   (ErrorReport.h; the application's is TApplication::HandleException); the
//   program goes on.
// - An owner destroys what it owns, the last created first. Components are
//   made with Create<T>(...) on their owner, which hands out an observer
//   pointer.
// - Texts are UTF-8 in std::string. They meet Windows only through its wide
//   functions, converted at the call by Wide() and Utf8() (base/Utf.h).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner) : owner_(owner) {}
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

  // Makes a component owned by this one: T's constructor takes the owner
  // first, then args.
  template <typename T, typename... Args> T* Create(Args&&... args) {
    auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* observer = component.get();
    owned_.push_back(std::move(component));
    return observer;
  }

  // Destroys an owned component at once.
  void Free(TComponent* component);

  // A control's window goes here, while the whole object still exists: the
  // owner calls it before freeing the component, so the messages of the
  // window's end reach handlers whose objects are all still there.
  virtual void DestroyHandle() {}

  std::string Name;

private:
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};

// Runs an event handler inside the guard (see above).
void FireEvent(const TNotifyEvent& event, TObject* sender);
