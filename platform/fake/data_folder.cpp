#include "platform/data_folder.h"

namespace platform {

// Scene tests load nothing from disk.
bool EnterDataFolder() {
    return true;
}

}  // namespace platform
