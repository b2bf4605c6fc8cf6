// EI_ cursors: the host only remembers which one is shown (a null cursor is the default).
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/host.h"

using host::Host;

// Only the resource id is kept and no resource is read, so any id gets a handle; the answer is
// null only when no host is current.
EI_Cursor EI_MakeCursor(int32_t resourceID) {
  return host::Firewall("EI_MakeCursor", EI_Cursor{}, [&]() -> EI_Cursor {
    Host* h = Host::Current();
    if (!h) return nullptr;
    auto cursor = std::make_unique<host::Cursor>();
    cursor->resourceId = resourceID;
    return h->ei().cursors.Add<EI_Cursor>(std::move(cursor));
  });
}

void EI_SetCursor(EI_Cursor cursor) {
  host::Firewall("EI_SetCursor", [&] {
    Host* h = Host::Current();
    if (!h) return;
    // A null cursor shows the default, recorded as 0, while a handle not in the table changes
    // neither the shown cursor nor the count.
    if (cursor == nullptr) {
      h->ei().currentCursor = 0;
    } else if (host::Cursor* c = h->ei().cursors.Get(cursor)) {
      h->ei().currentCursor = c->resourceId;
    } else {
      return;
    }
    // Counts every accepted set, including one that shows the cursor already shown.
    ++h->ei().cursorChanges;
  });
}

void EI_DestroyCursor(EI_Cursor cursor) {
  host::Firewall("EI_DestroyCursor", [&] {
    // The shown id is left as it is, so it may name a cursor already destroyed; an unknown handle
    // is ignored.
    if (Host* h = Host::Current()) h->ei().cursors.Remove(cursor);
  });
}

static_assert(std::is_same_v<decltype(&EI_MakeCursor), ei_fn::MakeCursor>);
static_assert(std::is_same_v<decltype(&EI_SetCursor), ei_fn::SetCursor>);
static_assert(std::is_same_v<decltype(&EI_DestroyCursor), ei_fn::DestroyCursor>);
