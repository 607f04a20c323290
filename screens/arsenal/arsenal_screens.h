#pragma once
// The mediator classes of the arsenal screens, registered under the names
// their screen keys give.
void RegisterArsenalMediators();
