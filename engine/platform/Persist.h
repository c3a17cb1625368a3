#pragma once
// Makes the data folder's latest writes outlive the program. In the browser
// the folder lives in memory and the page copies it to IndexedDB (coalescing
// calls that come while a copy runs); on the desktop the files are on disk
// already and this does nothing.

namespace engine::platform {

void PersistDataFolder();

}  // namespace engine::platform
