/*
 * Keeps one active popup and a sorted waiting list. Open activates a popup at once when none is
 * active and otherwise queues it; closing, by a caller or by the countdown in Update, can activate
 * the front of the list. Popups are held as plain pointers, so a queued one must outlive its wait.
 */
#include "game/ui/FMPopupManager.h"

#include "engine/core/Time.h"
#include "game/ui/FMPopup.h"

namespace game {

void FMPopupManager::Activate(FMPopup* popup) {
    activePopup = popup;
    if (popup->IsAutoclosingPopup) popup->currentShowTime = popup->showTime;
    ++openedCount;
    popup->StartOpenAnimation();
    PopupOpened.Raise(*popup);
}

void FMPopupManager::Open(FMPopup* popup, FMPopupPriority priority) {
    if (!popup) return;
    if (!activePopup) {
        Activate(popup);
        return;
    }
    if (popup == activePopup) return;
    AddPopupToQueue(popup, priority);
    if (priority == FMPopupPriority::ForceOpen) CloseActivePopup(true);
}

void FMPopupManager::AddPopupToQueue(FMPopup* popup, FMPopupPriority priority) {
    const FMPPopupQueueItem item{popup, priority};
    if (queuedList.empty()) {
        queuedList.push_back(item);
        return;
    }
    // From the back: pass over less urgent items, stop at an equal one.
    std::size_t insertAt = queuedList.size();
    // With priorities 1, 2, 2, 3 queued, a new 2 moves insertAt to 3, stops at the equal item and
    // lands before the 3.
    for (std::size_t i = queuedList.size(); i-- > 0;) {
        const auto queued = static_cast<int>(queuedList[i].priority);
        if (queued > static_cast<int>(priority)) insertAt = i;
        else if (queued == static_cast<int>(priority)) break;
    }
    queuedList.insert(queuedList.begin() + static_cast<std::ptrdiff_t>(insertAt), item);
}

void FMPopupManager::CloseActivePopup(bool openQueued) {
    if (FMPopup* closing = activePopup) {
        if (closing->IsAutoclosingPopup) closing->currentShowTime = 0.0f;
        // Cleared before the animation starts, so a popup opened from inside it becomes active
        // directly; the check below then leaves the queue alone.
        activePopup = nullptr;
        closing->StartClosingAnimation();
    }
    if (openQueued && !queuedList.empty() && !activePopup) {
        FMPopup* next = queuedList.front().popup;
        queuedList.erase(queuedList.begin());
        Activate(next);
    }
}

void FMPopupManager::ClearQueueByPriority(FMPopupPriority priority) {
    // Runs backwards so that an erase does not shift the indexes still to be visited.
    for (std::size_t i = queuedList.size(); i-- > 0;) {
        if (queuedList[i].priority == priority) queuedList.erase(queuedList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void FMPopupManager::Update() {
    if (!activePopup || !activePopup->IsAutoclosingPopup) return;
    activePopup->currentShowTime -= engine::Time::deltaTime;
    if (activePopup->currentShowTime <= 0.0f) CloseActivePopup(true);
}

}  // namespace game
