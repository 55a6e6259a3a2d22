#pragma once
// The editors of the properties gauges and screen pages declare: their value
// policies are headless, so the view side registers an editor for each
// property class they use. Registering again changes nothing.

void registerGaugePropertyEditors();
