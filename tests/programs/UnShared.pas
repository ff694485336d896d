unit UnShared;
// Used by UnLeft, UnRight and the program: one copy of its state for all of them.
interface
var
  Visits: Integer;
  Journal: string;

procedure Visit(who: string);

implementation
const
  Banner = 'UnShared initialised';

procedure Visit(who: string);
begin
  Visits := Visits + 1;
  Journal := Journal + who + ';';
end;

begin
  Visits := 0;
  Journal := '';
  trace(Banner);
end.
