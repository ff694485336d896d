unit UnCycY;
interface
function YName: string;
function Both: string;
implementation
uses UnCycX;
function YName: string;
begin
  Result := 'y';
end;
function Both: string;
begin
  Result := XName + ' and y';
end;
begin
  trace('Y ready');
end.
