/*
 * Gives the base rules' event handlers empty bodies, so a derived class overrides just those it
 * needs.
 */
#include "ride/RideRules.h"

#include "stations/Station.h"

namespace metro {

void RideRules::Init(eng::Transform&, const LineInfo&) {}
void RideRules::FreeRideEventsOnNewNode(SubwayNode&) {}
void RideRules::OnSignSkipped(Station&) {}
void RideRules::OnStopStation(Station&) {}
void RideRules::OnLeaveStation(Station&) {}
void RideRules::AddGold(int) {}

}  // namespace metro
