/*
 * Holds the process's single content record, built on first call.
 */
#include "app/authored_content.h"

namespace game {

AuthoredContent& Authored() {
    static AuthoredContent content;
    return content;
}

}  // namespace game
