#pragma once
// Shows one popup at a time; the others wait in a queue ordered by priority
// (ForceOpen first, Low last), first come first served within a priority. A
// ForceOpen popup pushes the active one aside: the active one is closed, not
// queued. An auto-closing active popup is closed after its show time and the
// next one is opened.
//
// Opening the popup that is already active does nothing (it would otherwise
// wait in the queue as a copy of itself and show twice). Main thread.

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class FMPopup;

enum class FMPopupPriority : std::int32_t { ForceOpen = 0, High = 1, Normal = 2, Low = 3 };

struct FMPPopupQueueItem {
    FMPopup* popup = nullptr;
    FMPopupPriority priority = FMPopupPriority::Normal;
};

class FMPopupManager : public engine::Component {
public:
    // Raised each time a popup becomes the active one.
    engine::Event<FMPopup&> PopupOpened;

    FMPopupManager() { queuedList.reserve(8); }

    FMPopup* ActivePopup() const { return activePopup; }
    void SetActivePopup(FMPopup* popup) { activePopup = popup; }

    void Open(FMPopup* popup, FMPopupPriority priority);
    void CloseActivePopup(bool openQueued);
    void ClearQueue() { queuedList.clear(); }
    void ClearQueueByPriority(FMPopupPriority priority);

    const std::vector<FMPPopupQueueItem>& QueuedList() const { return queuedList; }
    // Popups that became active since creation (the run summary counts them).
    int OpenedCount() const { return openedCount; }

    void Update() override;

private:
    void AddPopupToQueue(FMPopup* popup, FMPopupPriority priority);
    void Activate(FMPopup* popup);

    FMPopup* activePopup = nullptr;
    std::vector<FMPPopupQueueItem> queuedList;
    int openedCount = 0;
};

}  // namespace game
