/*
 * Resumes the ride at once, or does nothing without a controller.
 */
#include "ride/RideTutor.h"

#include "ride/MainController.h"

namespace metro {

void RideTutor::Init() {
    if (MainController* mc = MainController::Instance.get()) mc->Resume();
}

}  // namespace metro
