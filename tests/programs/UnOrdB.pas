unit UnOrdB;
// The program names nothing of this unit: its initialisation is kept all the same,
// together with the routine it calls.
interface

procedure Announce(what: string);

implementation

procedure Announce(what: string);
begin
  trace('init ' + what);
end;

begin
  Announce('UnOrdB');
end.
