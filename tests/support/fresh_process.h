// Back to the state a new process starts in: a fresh fake platform, no console fetched or
// opened, colours wanted, no keys typed. Every unit test starts so; a test that plays several
// runs calls it between them.
#pragma once

void NewProcess();
